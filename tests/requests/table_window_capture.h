#pragma once

// Stands in for the table window the budget library installs: records what
// the request windows ask it to show, and runs `seen` while it is "open".

#include "requests/lists/TableWindow.h"

#include <functional>
#include <vector>

namespace requesttest {

class TableWindowCapture {
public:
    explicit TableWindowCapture(std::function<void(const requests::TableWindowRequest&)> seen = {})
        : seen_(std::move(seen))
    {
        previous_ = requests::SetTableWindowOpener(
            [this](shell::TPodaciF&, QWidget*, const requests::TableWindowRequest& r) {
                shown.push_back(r);
                if (seen_)
                    seen_(r);
            });
    }
    ~TableWindowCapture() { requests::SetTableWindowOpener(std::move(previous_)); }
    TableWindowCapture(const TableWindowCapture&) = delete;
    TableWindowCapture& operator=(const TableWindowCapture&) = delete;

    std::vector<requests::TableWindowRequest> shown;

private:
    std::function<void(const requests::TableWindowRequest&)> seen_;
    requests::TableWindowOpener previous_;
};

} // namespace requesttest
