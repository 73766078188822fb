#pragma once
// INavtexPaper: the NAVTEX printer's paper roll, as a drill reaches it from outside the set.
//
// The roll runs out: the printer finishes the line it is on and prints nothing more, while the
// receiver goes on taking messages in; the operator loads a new roll with the FEED key and the
// printer prints what waited. Header only, so that what drives the drill needs no more of the
// set than this.

namespace torvan {

class INavtexPaper {
public:
    virtual void RunOutOfPaper() = 0;
    virtual bool IsOutOfPaper() const = 0;

protected:
    ~INavtexPaper() = default;
};

} // namespace torvan
