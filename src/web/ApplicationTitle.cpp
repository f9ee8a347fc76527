// The script's file name is the program file's; the page applies the rule with the
// browser's own lower-casing, as each toolkit does on the desktop.
#include "ApplicationTitle.h"

#include "Dom.h"

#include <cstdlib>
#include <memory>

std::string applicationTitle()
{
    const std::unique_ptr<char, decltype(&std::free)> title(potemu_application_title(), &std::free);
    return title.get();
}
