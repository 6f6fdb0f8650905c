#pragma once

// Something that shows how far a long operation has come: one call per update with the fraction
// done, from 0 to 1. The version screen is the one the application download reports to.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void Report(float value) = 0;
};
