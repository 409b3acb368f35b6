#pragma once

#include <QtCore/QTemporaryDir>

namespace velmorix {

// Points HOME and every XDG folder at fresh folders under one temporary root, so that no test
// can reach the user's settings, data or files. Made in main, before the Qt application object.
class TestEnvironment
{
public:
    TestEnvironment();
    bool isValid() const { return m_root.isValid(); }

private:
    QTemporaryDir m_root;
};

} // namespace velmorix
