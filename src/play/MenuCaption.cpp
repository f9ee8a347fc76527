// One rule for every platform's menu bar.
#include "MenuCaption.h"

#include "FormTexts.h"
#include "MiddleEnd.h"

// Returns the caption in pieces, so that markedCaption can set a platform's mark right before the
// key; an item other than N1 is taken as N2.
MenuCaption menuCaption(Control item, bool withAccessKey)
{
    const bool quit = item == Control::N1;
    const char *text = quit ? FormTexts::N1Caption : FormTexts::N2Caption;
    if (!withAccessKey)
        return {text, "", 0, ""};
    return {text, "(", quit ? FormTexts::N1AccessKey : FormTexts::N2AccessKey, ")"};
}

std::string markedCaption(const MenuCaption &caption, std::string_view mark)
{
    std::string marked = std::string(caption.text) + caption.open;
    // A key of 0 adds neither mark nor key, leaving "ちょさくけん"; with 'Z' and the mark "&" the result
    // is "ちょさくけん(&Z)".
    if (caption.accessKey != 0)
        marked += std::string(mark) + caption.accessKey;
    return marked + caption.close;
}
