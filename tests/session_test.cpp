// The one report path of a run: every way out of the body ends with the
// right report (or none), the printer closed once, and the screen restored.
#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <stdexcept>

#include "console/run_time_error.h"
#include "console/session.h"
#include "console/signal_flags.h"
#include "console/virtual_screen.h"

namespace {

class CountingScreen : public VirtualScreen {
public:
    // Only counts; the base class's restore is not called.
    void restore() override { ++restores; }
    int restores = 0;
};

// A printer whose close can fail, every time it is called.
class FakePrinter : public PrinterDevice {
public:
    void putByte(unsigned char) override {}
    void flush() override {}
    // The count goes up before the error is raised, so a failed close is still counted, and a
    // second attempt would show both as closes == 2 and as a repeated error.
    void close() override {
        ++closes;
        if (!closeFailure.empty()) raiseRunTimeError(closeFailure);
    }
    // Empty means that close succeeds; otherwise this is the message of the run-time error it
    // raises.
    std::string closeFailure;
    int closes = 0;
};

// Matches the start of a line only. The line end put in front lets the first line match like the
// others, and a prefix is enough because reports end in an address that is not checked.
bool hasLine(const VirtualScreen& screen, const std::string& start) {
    std::string text = "\n" + screen.transcript();
    return text.find("\n" + start) != std::string::npos;
}

// Counts occurrences so that a report shown twice is told from one shown once, which a plain find
// cannot do.
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

} // namespace

TEST(Session, EachWayOutEndsWithItsReportThePrinterClosedAndTheScreenRestored) {
    struct Case {
        const char* name;
        std::function<void(Console&)> body;
        std::string reportStart; // empty: no report at all
        // The value runSession must return: the signal that ended the run, or 0 for the other ways
        // out.
        int signal;
    };
    // The break row expects "1*Break*" because the mark follows the character already on the line,
    // while the error reports must start a line of their own. End of input counts as a quiet end,
    // like a normal one.
    const Case cases[] = {
        {"normal end", [](Console&) {}, "", 0},
        {"input ended", [](Console&) { throw EndOfInput{}; }, "", 0},
        {"run-time error", [](Console&) { raiseRunTimeError("Overflow"); }, "Overflow in module LCLADDER at address ", 0},
        {"break", [](Console& c) { c.screen.putChar('1'); breakRun(); }, "1*Break*", 0},
        {"out of memory", [](Console&) { throw std::bad_alloc(); }, "Out of memory in module LCLADDER at address ", 0},
        {"other exception", [](Console&) { throw std::out_of_range("x"); }, "Internal error in module LCLADDER at address ", 0},
        {"SIGTERM", [](Console&) { throw TerminationRequest{SIGTERM}; }, "", SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingScreen screen;
        screen.setWaitsForKey(true);
        // The queued key serves as a probe: the closing wait takes it, so the number of keys left
        // tells whether the session waited.
        screen.pressKey('k');
        FakePrinter printer;
        EXPECT_EQ(runSession(screen, printer, c.body), c.signal);
        EXPECT_EQ(printer.closes, 1);
        EXPECT_EQ(screen.restores, 1);
        if (c.reportStart.empty()) {
            EXPECT_EQ(screen.transcript(), "");
            EXPECT_EQ(screen.keysLeft(), 1u) << "no report, no wait";
        } else {
            EXPECT_TRUE(hasLine(screen, c.reportStart)) << screen.transcript();
            EXPECT_TRUE(hasLine(screen, "Hit any key to return to system")) << screen.transcript();
            // The report asks for a key, and the queued one must have been used up by that wait.
            EXPECT_EQ(screen.keysLeft(), 0u);
        }
    }
}

TEST(Session, APrinterThatFailsToCloseIsReportedOnce) {
    {
        SCOPED_TRACE("at the normal end");
        VirtualScreen screen;
        FakePrinter printer;
        printer.closeFailure = "Out of paper";
        runSession(screen, printer, [](Console&) {});
        EXPECT_EQ(printer.closes, 1);
        // With a body that ends normally, the failing close is itself the error to report, exactly
        // once.
        EXPECT_EQ(count(screen.transcript(), "Out of paper in module LCLADDER at address "), 1);
    }
    {
        SCOPED_TRACE("after another failure");
        VirtualScreen screen;
        FakePrinter printer;
        printer.closeFailure = "Device fault";
        // Two separate failures: the body's error comes first, then the close fails while the
        // session is ending. Both must be shown, in that order.
        runSession(screen, printer, [](Console&) { raiseRunTimeError("Division by zero"); });
        EXPECT_EQ(printer.closes, 1);
        std::string shown = screen.transcript();
        EXPECT_EQ(count(shown, "Division by zero in module LCLADDER"), 1) << shown;
        EXPECT_EQ(count(shown, "Device fault in module LCLADDER"), 1) << shown;
        EXPECT_LT(shown.find("Division by zero"), shown.find("Device fault"));
    }
    {
        SCOPED_TRACE("after a signal: no report at all");
        VirtualScreen screen;
        FakePrinter printer;
        printer.closeFailure = "Device fault";
        // A run ended by a signal stays silent even when the printer fails to close, and still
        // returns the signal number.
        EXPECT_EQ(runSession(screen, printer, [](Console&) { throw TerminationRequest{SIGHUP}; }), SIGHUP);
        EXPECT_EQ(screen.transcript(), "");
    }
}

TEST(Session, ASignalPendingWhenTheBodyEndsWinsOverTheWayItEnded) {
    // A terminal that hangs up ends the input and sends SIGHUP at nearly the
    // same moment: whichever the body saw first, the run ends by the signal.
    struct Case {
        const char* name;
        std::function<void(Console&)> body;
    };
    const Case cases[] = {
        {"input ended", [](Console&) { throw EndOfInput{}; }},
        {"normal end", [](Console&) {}},
        {"run-time error", [](Console&) { raiseRunTimeError("Overflow"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handlers must be in place before the body raises SIGHUP, whose default action would
        // end the whole test program.
        installSignalHandlers();
        CountingScreen screen;
        screen.setWaitsForKey(true);
        screen.pressKey('k');
        FakePrinter printer;
        EXPECT_EQ(runSession(screen, printer,
                             [&c](Console& console) {
                                 // raise returns only after the handler has run, so the signal is
                                 // already pending when the body then ends in its own way.
                                 raise(SIGHUP);
                                 c.body(console);
                             }),
                  SIGHUP);
        // Even the run-time error row must leave the screen empty here, although the same error
        // without a signal is reported.
        EXPECT_EQ(screen.transcript(), "") << "no report for a run ended from outside";
        EXPECT_EQ(printer.closes, 1);
        EXPECT_EQ(screen.restores, 1);
        // Puts the default handling back before the next case installs the handlers again. The
        // checks above are EXPECTs, so a failed one does not skip this step.
        restoreDefaultSignalHandling();
    }
}
