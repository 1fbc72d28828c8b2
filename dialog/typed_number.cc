/*
 * Each reader takes one item and ends the run on a fault if nobody is at a keyboard; otherwise it
 * stores the value and lets accepted choose between going on and asking again.
 */
#include "dialog/typed_number.h"

#include "core/failure.h"
#include "text/dialog_texts.h"

namespace kvadrix5 {

namespace {

// What every typed number does after its read: false asks again.
bool accepted(DialogIo& io, ItemFault fault, bool metEnd, bool retrying) {
  // Raised before the retry line is written, since another prompt would again find no input.
  if (metEnd && retrying) {
    raiseFailure(FailureKind::EndOfInput, "Unexpected end of input", FailureSite::RetryAtEnd);
  }
  if (fault == ItemFault::None) return true;
  skipLine(io.input);
  writeLine(io.screen, kRetryLine);
  return false;
}

}  // namespace

bool readTypedInteger(DialogIo& io, std::int32_t& value, bool retrying) {
  const TypedInteger typed = takeIntegerItem(io.input);
  if (typed.item.fault != ItemFault::None && !io.keyboard) raiseIntegerFault(typed.item.fault);
  // Stored before accepted judges the fault, so value changes even when false is returned.
  value = typed.item.value;
  return accepted(io, typed.item.fault, typed.metEnd, retrying);
}

bool readTypedReal(DialogIo& io, double& value, bool retrying) {
  const TypedReal typed = takeRealItem(io.input);
  if (typed.item.fault != ItemFault::None && !io.keyboard) raiseRealFault(typed.item.fault);
  value = typed.item.value;
  return accepted(io, typed.item.fault, typed.metEnd, retrying);
}

}  // namespace kvadrix5
