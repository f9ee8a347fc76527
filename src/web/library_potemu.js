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
    // The bytes of the picture that arrived last, until C++ has room for them.
    $potemuFetched: '=null',
    // A copy for C++ to free, or 0 where there is no memory for one.
    $potemuNewString__deps: ['malloc'],
    $potemuNewString: function (text) {
        const size = lengthBytesUTF8(text) + 1;
        const at = _malloc(size);
        if (at)
            stringToUTF8(text, at, size);
        return at;
    },
    potemu_fetch__deps: ['$potemuFetched', '$potemuNewString'],
    potemu_fetch: function (name, maxBytes, value, message) {
        const url = UTF8ToString(name);
        return Asyncify.handleAsync(async () => {
            const got = await Potemu.fetchPicture(url, maxBytes);
            potemuFetched = got.bytes || null;
            if (got.bytes) {
                HEAP32[value >> 2] = got.bytes.length;
            } else if (got.status) {
                HEAP32[value >> 2] = got.status;
            } else if (got.message) {
                const words = potemuNewString(got.message);
                if (!words)
                    return 5;
                HEAP32[message >> 2] = words;
            }
            return got.outcome;
        });
    },
    potemu_take_fetched__deps: ['$potemuFetched'],
    potemu_take_fetched: function (into) {
        if (into)
            HEAPU8.set(potemuFetched, into);
        potemuFetched = null;
    },
    potemu_absolute_url__deps: ['$potemuNewString'],
    potemu_absolute_url: function (name) {
        return potemuNewString(new URL(UTF8ToString(name), document.baseURI).href);
    },
    potemu_application_title__deps: ['$potemuNewString'],
    potemu_application_title: function () {
        return potemuNewString(Potemu.applicationTitle());
    },
    potemu_close_window: function () {
        Potemu.closeWindow();
    },
});
