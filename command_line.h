// The program's command line: a few conventional options around the dialog,
// which itself takes no arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "command/reply.h"

namespace kvadrix5 {

enum class CommandAction {
  RunDialog,    // no option, or only --interactive and --record FILE
  ShowHelp,     // --help or -h
  ShowVersion,  // --version
  Refuse,       // an argument the program does not know
};

struct CommandLine {
  CommandAction action = CommandAction::RunDialog;
  // A person answers at the keyboard: a number that cannot be read is asked
  // for again instead of ending the run.
  bool interactive = false;
  std::string refused;  // the argument that was refused, as given
  // The run record's file, as given (empty: none); the last --record wins.
  std::string recordFile;
  // Refuse: the line that says why, as the reader of every program words it.
  std::string refusal;
};

// Reads the arguments after the program name, left to right. The first of
// --help, -h, --version or an unknown argument decides at once and the rest
// is not looked at. Every argument that is not one of these options is
// unknown, a word without a leading "-" included: the dialog reads its
// answers from standard input only. --record takes the next argument as its
// file, whatever it is ("--record=FILE" too); none, an empty one or "-"
// (standard output holds the dialog) is refused. Read by the reader every
// program shares (command/options.h): "--" ends the options, and any
// argument after it is refused as unexpected.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);
CommandLine parseCommandLine(int argc, const char* const* argv);

// What the program answers for ShowHelp, ShowVersion and Refuse: the help
// text or the version line on standard output with status 0, or one line
// naming the refused argument (or the missing file name) on standard error
// with status 2. Plain ASCII
// with LF line ends, unlike the dialog.
CommandReply replyTo(const CommandLine& commandLine);

// Why the run record cannot go to the file named by --record, as one line
// for standard error; empty when it can. A record never goes where the
// dialog's screen goes (standard output or error), and never empties a file
// that holds something other than a record (it begins as every record
// line does, or it is empty, or it is no file but a device).
std::string recordFileRefusal(const std::string& name);

// writeReply(replyTo(commandLine), "kvadrix5").
int answerCommandLine(const CommandLine& commandLine);

}  // namespace kvadrix5
