#pragma once

#include <QCoro/QCoroTask>

#include <stop_token>

class QNetworkReply;

namespace velmorix {

// Waits until `reply` has finished, with or without an error, which the caller then checks. When
// stop is requested first it aborts the reply and throws CancellationError. The caller owns the
// reply and keeps it alive meanwhile.
QCoro::Task<> awaitReply(QNetworkReply *reply, std::stop_token stop);

} // namespace velmorix
