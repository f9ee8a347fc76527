// The window's side in the page: one function for each thing the C++ window asks of the DOM,
// under its declaration in Dom.h. The page's own behaviour (the queue, the keyboard, the boxes)
// is in page.js as Potemu, and the codes' numbers come from make_page, as page.js has them.
mergeInto(LibraryManager.library, {
    // void potemu_set_text(const char *id, const char *text)
    potemu_set_text: function (id, text) {
        Potemu.setText(UTF8ToString(id), UTF8ToString(text));
    },
    // void potemu_show_button(const char *id, int shown)
    potemu_show_button: function (id, shown) {
        Potemu.showButton(UTF8ToString(id), shown !== 0);
    },
    // void potemu_set_menu_item(const char *id, const char *text, const char *open, char accessKey, const char *close)
    potemu_set_menu_item: function (id, text, open, accessKey, close) {
        Potemu.setMenuItem(UTF8ToString(id), UTF8ToString(text) + UTF8ToString(open),
                           accessKey ? String.fromCharCode(accessKey) : '', UTF8ToString(close));
    },
    // int potemu_wants_access_keys()
    potemu_wants_access_keys: function () {
        return Potemu.wantsAccessKeys() ? 1 : 0;
    },
    // void potemu_move_picture(int left)
    potemu_move_picture: function (left) {
        Potemu.movePicture(left);
    },
    // void potemu_show_picture(const std::uint8_t *rgba, int width, int height)
    potemu_show_picture: function (rgba, width, height) {
        Potemu.showPicture(width > 0 && height > 0
            ? new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)),
                            width, height)
            : null);
    },
    // void potemu_describe_picture(const char *description)
    potemu_describe_picture: function (description) {
        Potemu.describePicture(UTF8ToString(description));
    },
    // void potemu_repaint_picture()
    potemu_repaint_picture: function () {
        return Asyncify.handleAsync(() => Potemu.repaintPicture());
    },
    // void potemu_message_box(BoxKind kind, const char *title, const char *text)
    potemu_message_box: function (kind, title, text) {
        const words = [UTF8ToString(title), UTF8ToString(text)];
        return Asyncify.handleAsync(() => Potemu.messageBox(kind, words[0], words[1]));
    },
    // The bytes of the picture that arrived last, until C++ has room for them.
    $potemuFetched: '=null',
    // A copy for C++ to free, or 0 where there is no memory for one.
    $potemuNewString__deps: ['malloc'],
    $potemuNewString: function (text) {
        const bytes = new TextEncoder().encode(text);
        const at = _malloc(bytes.length + 1);
        if (at) {
            HEAPU8.set(bytes, at);
            HEAPU8[at + bytes.length] = 0;
        }
        return at;
    },
    potemu_fetch__deps: ['$potemuFetched', '$potemuNewString'],
    // FetchOutcome potemu_fetch(const char *name, double maxBytes, int *value, char **message)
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
                    return FetchOutcome.OutOfMemory;
                HEAP32[message >> 2] = words;
            }
            return got.outcome;
        });
    },
    potemu_take_fetched__deps: ['$potemuFetched'],
    // void potemu_take_fetched(std::uint8_t *into)
    potemu_take_fetched: function (into) {
        if (into)
            HEAPU8.set(potemuFetched, into);
        potemuFetched = null;
    },
    potemu_absolute_url__deps: ['$potemuNewString'],
    // char *potemu_absolute_url(const char *name)
    potemu_absolute_url: function (name) {
        return potemuNewString(new URL(UTF8ToString(name), document.baseURI).href);
    },
    potemu_program_path__deps: ['$potemuNewString'],
    // char *potemu_program_path()
    potemu_program_path: function () {
        return potemuNewString(Potemu.programPath());
    },
    potemu_lower_case_after__deps: ['$potemuNewString'],
    // char *potemu_lower_case_after(const char *text, int length, int kept)
    potemu_lower_case_after: function (text, length, kept) {
        return potemuNewString(UTF8ToString(text, kept) +
                               UTF8ToString(text + kept, length - kept).toLowerCase());
    },
    // void potemu_close_window()
    potemu_close_window: function () {
        Potemu.closeWindow();
    },
});
