// The script's file name stands for the program file's; the page applies the rule with the
// browser's own lower-casing.
#include "ApplicationTitle.h"

#include "Dom.h"

#include <cstdlib>
#include <memory>

std::string applicationTitle()
{
    const std::unique_ptr<char, decltype(&std::free)> title(potemu_application_title(), &std::free);
    // With no memory for it, a box goes without a title rather than without its text.
    return title ? title.get() : std::string();
}
