#pragma once

// A stream that can hold back what it receives. Holders keep a
// std::shared_ptr<PauseablePublisher>, so that they can pause and resume a stream without knowing its types.
class PauseablePublisher {
public:
    virtual ~PauseablePublisher() = default;
    virtual void pause() = 0;
    virtual void resume() = 0;
};
