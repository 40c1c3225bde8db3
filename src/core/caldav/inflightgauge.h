#pragma once

#include <QByteArray>
#include <QHash>

namespace mv::caldav {

// How many changes of one kind (PUT, DELETE) to keep under way, at most the caller's bound.
// It starts at one and takes one more while the answers come about as fast as with fewer
// under way; when they slow down in step with the number under way (a server that works one
// request at a time, or one that is overloaded) it takes fewer. The time one at a time takes
// is what the others are measured against. A step up that has to be taken back again and
// again is tried less and less often.
class InFlightGauge {
public:
    int window(const QByteArray& verb, int bound) const;
    // A change answered after ms while the caller's bound was bound.
    void answered(const QByteArray& verb, double ms, int bound);

private:
    struct Kind {
        int window = 1;
        double alone = 0; // the mean answer time with one under way
        double sum = 0;
        int count = 0;
        int hold = 0;      // rounds before the next step up
        int backoff = 0;   // the hold after the last step down
        int steppedTo = 0; // the window of the last step down
        bool slowBefore = false;
    };
    QHash<QByteArray, Kind> kinds_;
};

} // namespace mv::caldav
