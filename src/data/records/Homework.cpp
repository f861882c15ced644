/*
 * Instantiates the JSON reader for the homework answer's outermost record.
 */
#include "data/records/Homework.h"

#include "data/json/RecordRead.h"

ZR_INSTANTIATE_FROM_JSON(zr::Homework::Root);
