#pragma once
// The images of the hall's service pages (ServicesCatalogue.cpp): the bank's
// cards, tabs, field frames and safe.

#include <vector>

#include "Catalogue.h"

namespace skin {

const std::vector<Image>& ServicesCatalogue();

}  // namespace skin
