#pragma once

#include <QString>
#include <exception>

// The full text of an error as the log shows it: its type and message, then each inner error
// after " ---> ", then the recorded call stacks, innermost first, each inner one closed by
// "--- End of inner exception stack trace ---".
QString DescribeError(std::exception_ptr error);
