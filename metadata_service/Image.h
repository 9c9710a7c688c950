#pragma once
// One picture on its way between reading and writing: its MIME type and its
// bytes. An empty Image has an empty MIME type and no bytes.
#include <taglib/tbytevector.h>
#include <taglib/tstring.h>

struct Image {
    TagLib::String mimeType;
    TagLib::ByteVector data;

    Image() = default;
    Image(const TagLib::String& mimeType, const TagLib::ByteVector& data) : mimeType(mimeType), data(data) {}
};
