#pragma once
// Checks that keep one window test from spoiling the next: no window may be
// left open at the end of a test, and a dialog driven from a timer inside a
// real exec() is closed whichever way the timer's checks end.

namespace cko::test {

// Fails the running test when a top-level window is still shown, naming
// each, and hides them so that the next test starts clean. Called from
// every window test's cleanup(), after the seam has been taken away.
void expectNoWindowsLeft();

// Rejects (or hides) the active modal window, if there is one.
void closeActiveModal();

// Closes the active modal window when it goes, unless dismiss()ed first. A
// timer that plays the user in a real exec() starts with one, so that a
// failed check (which returns at once) does not leave exec() waiting; the
// paths that hand over to the next timer dismiss it.
class ModalCloser {
public:
    ModalCloser() = default;
    ~ModalCloser();
    ModalCloser(const ModalCloser&) = delete;
    ModalCloser& operator=(const ModalCloser&) = delete;
    void dismiss() { armed_ = false; }

private:
    bool armed_ = true;
};

} // namespace cko::test
