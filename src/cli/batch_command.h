// `lcladder design --batch FILE`: one design per input line, in the design
// command's syntax, written as JSON Lines (or CSV rows) in input order,
// streamed, on one thread or several.
#pragma once

#include <istream>
#include <memory>
#include <string>

#include "cli/design_command.h"

struct BatchOptions {
    std::string format = "json"; // json or csv
    int threads = 1;
    std::string inputName = "standard input"; // for "cannot read NAME: reason"
    int outputFd = -1;         // the descriptor behind the output stream, written directly when given
    bool endOnSignals = false; // end at a line boundary on SIGINT, SIGTERM, SIGHUP, ... (the real process)
};

// The output of one input line: "" for a comment or an empty line.
// lineNumber counts every line of the input from 1.
struct BatchLineResult {
    std::string text;
    bool failed = false;
};

// Designs one batch line on the calling thread. A parser holds what can be
// kept from line to line; one per thread.
class BatchLineDesigner {
public:
    // Without figures (withFigures false) a json line leaves out the
    // variants' "figures": the line's own cost, for the benchmark.
    explicit BatchLineDesigner(std::string format, bool withFigures = true);
    ~BatchLineDesigner();
    BatchLineDesigner(const BatchLineDesigner&) = delete;
    BatchLineDesigner& operator=(const BatchLineDesigner&) = delete;

    BatchLineResult design(const std::string& line, long lineNumber);
    // The error line of a line that gives no design.
    BatchLineResult refused(long lineNumber, const std::string& error) const;

    struct Parser; // CLI11's, for the lines that need it

private:
    std::string format_;
    bool withFigures_;
    DesignOptions plainOptions_; // a line read without the parser
    std::unique_ptr<Parser> parser_;
    long parsedLines_ = 0; // by the current parser
};

// The CSV header of a batch: the design command's columns after "line",
// and the error of a failed line last.
inline constexpr const char* kBatchCsvHeader = "line,variant,position,name,kind,placement,value,error\r\n";

// Reads lines from in and writes every result to io.out in input order.
// Returns 0 when every design line gave a design, 1 otherwise, and 1 with
// a message on io.err when the input could not be read, the output could
// not be written or memory ran out (the lines written until then stand).
// With endOnSignals a signal ends the process after the last whole chunk
// written, as that signal does.
int runBatch(std::istream& in, const BatchOptions& options, CommandOutput& io);
// The same from a descriptor (a file, a pipe, standard input).
int runBatch(int fd, const BatchOptions& options, CommandOutput& io);
