#include "TestSupport.h"
#include "core/db/RecordSet.h"

TEST_F(DbTest, Smoke)
{
    EXPECT_EQ(db().scalar("SELECT Ver FROM sysinfo").toString(), "V7.1");
}
