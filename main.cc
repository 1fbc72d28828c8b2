#include <string>

#include "core/failure.h"
#include "dialog/dialog.h"
#include "os/os.h"

int main(int argc, char** argv) {
  (void)argc;
  kvadrix5::os::ignoreBrokenPipe();
  kvadrix5::DialogIo io;
  kvadrix5::setUpStandardIo(io);
  try {
    return kvadrix5::runDialog(io);
  } catch (const kvadrix5::Failure& failure) {
    const std::string report =
        kvadrix5::endAfterFailure(io, failure, kvadrix5::os::programFileName(argv[0]));
    kvadrix5::os::writeAll(kvadrix5::os::kStandardError, report.data(), report.size());
    return 1;
  }
}
