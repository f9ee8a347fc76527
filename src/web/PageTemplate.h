// How the site's templates are filled at build time: each value escaped for the file it goes
// into, and set in once, so that no text can be taken for markup or for a name.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PageTemplate {

// For an HTML element's text: no markup character, quote or backslash left as it is.
std::string escapedForHtml(std::string_view text);
// For a JSON string's contents: quotes, backslashes and control characters escaped.
std::string escapedForJson(std::string_view text);

// `page` with every @NAME@ replaced by that name's value, which is set in as it is and never
// read again for names. Throws std::invalid_argument for a name that has no value, and for
// any other "@" in the page.
std::string filled(std::string_view page,
                   const std::vector<std::pair<std::string, std::string>> &values);

} // namespace PageTemplate
