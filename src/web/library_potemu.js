// The window's side in the page: one function for each thing the C++ window asks of the DOM.
// The page's own behaviour (the queue, the keyboard, the boxes) is in page.js as Potemu.
mergeInto(LibraryManager.library, {
    potemu_set_text: function (id, text) {
        Potemu.setText(UTF8ToString(id), UTF8ToString(text));
    },
    potemu_show_button: function (id, shown) {
        Potemu.showButton(UTF8ToString(id), shown !== 0);
    },
    potemu_set_menu_item: function (id, caption, accessKey) {
        Potemu.setMenuItem(UTF8ToString(id), UTF8ToString(caption),
                           accessKey ? String.fromCharCode(accessKey) : '');
    },
    potemu_wants_access_keys: function () {
        return Potemu.wantsAccessKeys() ? 1 : 0;
    },
    potemu_move_picture: function (left) {
        Potemu.movePicture(left);
    },
    potemu_show_picture: function (rgba, width, height) {
        Potemu.showPicture(width > 0 && height > 0
            ? new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)),
                            width, height)
            : null);
    },
    potemu_describe_picture: function (description) {
        Potemu.describePicture(UTF8ToString(description));
    },
    potemu_repaint_picture: function () {
        return Asyncify.handleAsync(() => Potemu.repaintPicture());
    },
    potemu_message_box: function (kind, title, text) {
        const words = [UTF8ToString(title), UTF8ToString(text)];
        return Asyncify.handleAsync(() => Potemu.messageBox(kind, words[0], words[1]));
    },
    potemu_fetch__deps: ['$stringToNewUTF8', 'malloc'],
    potemu_fetch: function (name, maxBytes, data, size, message) {
        const url = UTF8ToString(name);
        return Asyncify.handleAsync(async () => {
            const got = await Potemu.fetchPicture(url, maxBytes);
            if (got.bytes) {
                const at = _malloc(Math.max(got.bytes.length, 1));
                HEAPU8.set(got.bytes, at);
                HEAP32[data >> 2] = at;
                HEAP32[size >> 2] = got.bytes.length;
            } else if (got.status) {
                HEAP32[size >> 2] = got.status;
            } else if (got.message) {
                HEAP32[message >> 2] = stringToNewUTF8(got.message);
            }
            return got.outcome;
        });
    },
    potemu_absolute_url__deps: ['$stringToNewUTF8'],
    potemu_absolute_url: function (name) {
        return stringToNewUTF8(new URL(UTF8ToString(name), document.baseURI).href);
    },
    potemu_application_title__deps: ['$stringToNewUTF8'],
    potemu_application_title: function () {
        return stringToNewUTF8(Potemu.applicationTitle());
    },
    potemu_close_window: function () {
        Potemu.closeWindow();
    },
});
