#pragma once

#include <QString>

#include <exception>

namespace varmelik {

// What the error box says of a failure: the exception's own message, or "Out of memory".
QString ExceptionMessage(const std::exception_ptr& error);

// Shows the error box for a failure caught on the interface thread; never throws.
void ReportException(const std::exception_ptr& error);

}  // namespace varmelik
