// The font object that elements and documents own: the 60-byte description
// kept verbatim; drawing turns it into a QFont where needed.
#pragma once

#include "platform/font_record.h"

using CFont = LogFont;
