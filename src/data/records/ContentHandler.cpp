/*
 * Instantiates the JSON readers for the whole syllabus document and for five of its nested
 * records.
 */
#include "data/records/ContentHandler.h"

#include "data/json/RecordRead.h"

ZR_INSTANTIATE_FROM_JSON(zr::ContentHandler::Root);
ZR_INSTANTIATE_FROM_JSON(zr::ContentHandler::Chapter);
ZR_INSTANTIATE_FROM_JSON(zr::ContentHandler::Topic);
ZR_INSTANTIATE_FROM_JSON(zr::ContentHandler::Concept);
ZR_INSTANTIATE_FROM_JSON(zr::ContentHandler::Question);
ZR_INSTANTIATE_FROM_JSON(zr::ContentHandler::Treasure);
