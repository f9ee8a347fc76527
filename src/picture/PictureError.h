// Why a picture can't be shown, in words a user can act on.
#pragma once

#include <stdexcept>

class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
