// The shared rule, with the browser's lower-casing; the engine script's file stands for the
// program file. With no memory for a text, a box goes without a title rather than without
// its text.
#include "ApplicationTitle.h"

#include "ApplicationTitleRule.h"
#include "Dom.h"

#include <cstdlib>

namespace {

std::string taken(char *text)
{
    std::string kept = text != nullptr ? text : "";
    std::free(text);
    return kept;
}

} // namespace

// The page lower-cases the name past its kept bytes, so that no text is made here for it.
std::string applicationTitleFor(std::string_view programPath)
{
    const TitleRule rule = applicationTitleRule(programPath);
    return taken(potemu_lower_case_after(rule.name.data(), static_cast<int>(rule.name.size()),
                                         static_cast<int>(rule.kept)));
}

// The path is read where the page holds it: no copy of it is made.
std::string applicationTitle()
{
    char *path = potemu_program_path();
    std::string title = path != nullptr ? applicationTitleFor(path) : std::string();
    std::free(path);
    return title;
}
