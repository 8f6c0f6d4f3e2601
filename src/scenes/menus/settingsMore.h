#pragma once
#include <functional>
#include <string>
#include <vector>
#include "engine/display/object.h"

// The second settings card, behind the row "المزيد". Its rows come from the modules that own
// them, each registered from its own file, so that a new row never touches the overlay.
namespace settingsMore {

inline constexpr const char* kTitle = "المزيد";

// What a row's action may do on the card it was tapped on.
class Host {
public:
    virtual ~Host() = default;
    // A layer in front of both cards for the row's own dialog; emptied when the card closes.
    virtual eng::Group& front() = 0;
    // While set, Back calls it instead of leaving the card; it returns true when it took the key.
    virtual void setOnBack(std::function<bool()> onBack) = 0;
    // Hides the whole settings overlay.
    virtual void closeOverlay() = 0;
};

struct Row {
    int order = 0;     // rows stand top to bottom by order, equal orders by registration
    std::string name;  // the row's name for the automation's tapName
    std::string label;
    std::string icon;  // a picture of the link rows' size, or empty
    std::function<void(Host&)> act;
};

// Registers a row; returns true so that a file can register from a static initialiser.
bool addRow(Row row);
// The registered rows in their order.
std::vector<Row> rows();

}  // namespace settingsMore
