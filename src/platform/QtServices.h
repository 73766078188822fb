#pragma once
// The Qt implementations of the platform services, used by the program.

#include "Services.h"

namespace torvan {

class CQtServices : public CServices {
public:
    CQtServices();
    ~CQtServices() override;
    bool IsVirtual() const override { return false; }
};

} // namespace torvan
