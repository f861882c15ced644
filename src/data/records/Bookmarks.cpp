/*
 * Instantiates the JSON reader for the bookmark wrapper, the outermost bookmark record.
 */
#include "data/records/Bookmarks.h"

#include "data/json/RecordRead.h"

ZR_INSTANTIATE_FROM_JSON(zr::BookmarkDataWrapper);
