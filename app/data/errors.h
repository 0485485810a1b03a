#pragma once
// Errors that end the running command and reach the standard error box
// ("The Cookorum", stop symbol, OK, the message followed by a full stop).
// Work the command did before the error stays done.

#include <QString>
#include <exception>

namespace cko {

class CommandError : public std::exception {
public:
    explicit CommandError(QString message) : message_(std::move(message)) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return "cookorum command error"; }

private:
    QString message_;
};

// A memo that cannot take another line.
class EOutOfResources : public CommandError {
public:
    EOutOfResources() : CommandError(QStringLiteral("Unable to insert a line")) {}
};

} // namespace cko
