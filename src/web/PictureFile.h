// Picture files over HTTP, relative to the page: their bytes and their URLs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PictureFile {

// Every byte of the file, fetched anew; the page refuses more than maxBytes by the announced
// length and again as the bytes arrive. Throws PictureError with the reason alone.
std::vector<std::uint8_t> read(const std::string &fileName, std::int64_t maxBytes);

std::string absoluteUrl(const std::string &fileName);

// "404 Not Found": the status with FormTexts' phrase for it.
std::string statusReason(int status);

} // namespace PictureFile
