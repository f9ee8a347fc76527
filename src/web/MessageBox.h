// The three kinds of box, each a modal dialog of the page's that the handler waits on.
#pragma once

#include <string>

enum class MessageKind { Notice = 0, Information = 1, Error = 2 };

void showMessageBox(MessageKind kind, const std::string &title, const std::string &text);
