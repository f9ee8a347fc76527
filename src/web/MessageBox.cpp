// The boxes are drawn by the page; here they only get their kind, title and text.
#include "MessageBox.h"

#include "Dom.h"

void showMessageBox(MessageKind kind, const std::string &title, const std::string &text)
{
    potemu_message_box(static_cast<int>(kind), title.c_str(), text.c_str());
}
