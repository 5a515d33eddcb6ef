#pragma once

#include <QString>

#include <exception>
#include <string>

#include "catalogue.h"

namespace varmelik {

// What the message box says of a failure of the catalogue. `rootLabel` names the database folder
// as the user gave it.
QString FailureText(const CatalogueFailure& failure, const std::string& rootLabel);

// What the error box says of a failure: the exception's own message, or "Out of memory".
QString ExceptionMessage(const std::exception_ptr& error);

// Shows the error box for a failure caught on the interface thread; never throws.
void ReportException(const std::exception_ptr& error);

}  // namespace varmelik
