#include "platform/host/terminal/presenter.h"
#include <gtest/gtest.h>
namespace quento { namespace { TEST(Presenter, Placeholder) {} } }
