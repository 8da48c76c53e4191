// The display test media: the pictures the loaders are tested against and the image files made of them,
// the same bytes every time, shared by the fixture tool and the tests.
#pragma once

#include "devices/display/ImageWriters.h"

#include <string>
#include <vector>

struct ImageMediaItem {
  std::string name;  // file name with its extension
  std::vector<BYTE> bytes;
};

// A true-colour test card: smooth gradients, a block of exact magenta (255, 0, 255) at the top left and
// a flat grey row every eighth row; alpha grades from 0 at the left edge to 255 at the right when
// gradedAlpha, else 255.
ImageRgba ImageMedia_Picture(DWORD width, DWORD height, bool gradedAlpha);

// An indexed test card: runs of nine equal indices in reading order (so runs meet the ends of rows),
// values spread over 0..255; palette entry 0 is exact magenta.
ImageIndexed ImageMedia_IndexedPicture(DWORD width, DWORD height);

// Every image of the test media in a fixed order; false when an encoder failed.
bool ImageMedia_Make(std::vector<ImageMediaItem>& items);
