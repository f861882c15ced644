/*
 * Instantiates the JSON reader for the signed-in student's outermost record.
 */
#include "data/records/MainUserData.h"

#include "data/json/RecordRead.h"

ZR_INSTANTIATE_FROM_JSON(zr::MainUserData::Root);
