#include "local/environment/LocalEnvironmentError.h"

using namespace Qt::StringLiterals;

namespace velmorix::local {

QString LocalEnvironmentError::text() const
{
    return u"Этот компьютер ещё не подключён к Velmorix. Войдите и дождитесь связи с сервером, "
           u"затем выберите папку."_s;
}

} // namespace velmorix::local
