#pragma once

// The account's rows of the second settings card ("حفظ التقدم", "استرجاع التقدم", "حذف بياناتي").
namespace accountRows {

// Registers the rows; again does nothing new.
void addRows();

}  // namespace accountRows
