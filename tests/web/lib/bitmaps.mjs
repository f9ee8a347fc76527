// Solid-colour test pictures, one colour per picture number, so that a canvas pixel tells
// which picture shows.
import { COLOURS } from './story.mjs';

export const PICTURE_WIDTH = 210;
export const PICTURE_HEIGHT = 180;

// The colours every platform's tests use, one a picture number.
export const PICTURE_COLOURS = COLOURS;
export const WHITE = [255, 255, 255];

// A 24-bit bottom-up bitmap with a 40-byte header, each pixel's [r, g, b] from colourAt(x, y)
// with y counted from the top. `declaredHeight` lets a header lie.
export function paintedBitmap(width, height, colourAt, declaredHeight = height) {
    const stride = (width * 3 + 3) & ~3;
    const pixelsAt = 14 + 40;
    const bytes = Buffer.alloc(pixelsAt + stride * height);
    bytes.write('BM', 0, 'latin1');
    bytes.writeUInt32LE(bytes.length, 2);
    bytes.writeUInt32LE(pixelsAt, 10);
    bytes.writeUInt32LE(40, 14);
    bytes.writeInt32LE(width, 18);
    bytes.writeInt32LE(declaredHeight, 22);
    bytes.writeUInt16LE(1, 26);
    bytes.writeUInt16LE(24, 28);
    bytes.writeUInt32LE(stride * height, 34);
    bytes.writeUInt32LE(2835, 38);
    bytes.writeUInt32LE(2835, 42);
    for (let row = 0; row < height; ++row) {
        for (let x = 0; x < width; ++x) {
            const [red, green, blue] = colourAt(x, height - 1 - row);
            const at = pixelsAt + row * stride + x * 3;
            bytes[at] = blue;
            bytes[at + 1] = green;
            bytes[at + 2] = red;
        }
    }
    return bytes;
}

export function solidBitmap(colour, width = PICTURE_WIDTH, height = PICTURE_HEIGHT, declaredHeight = height) {
    return paintedBitmap(width, height, () => colour, declaredHeight);
}

export function pictureBitmap(number) {
    return solidBitmap(PICTURE_COLOURS[number]);
}

// 0 for white, the picture number of a test colour, or null for anything else.
export function pictureNumber(rgb) {
    if (!rgb)
        return null;
    const same = (a, b) => a.every((value, i) => Math.abs(value - b[i]) <= 2);
    if (same(rgb, WHITE))
        return 0;
    for (const [number, colour] of Object.entries(PICTURE_COLOURS)) {
        if (same(rgb, colour))
            return Number(number);
    }
    return null;
}

export function pictureFile(number) {
    return `potemu${String(number).padStart(2, '0')}.bmp`;
}
