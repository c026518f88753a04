#include <Speaker.h>

#include <gtest/gtest.h>

TEST (Speaker, starts_at_twenty_and_refuses_angles_it_does_not_allow)
{
    Speaker speaker;
    EXPECT_EQ (speaker.getSplayAngle(), 20);
    EXPECT_FALSE (speaker.setSplayAngle (18));
    EXPECT_FALSE (speaker.setSplayAngle (-2));
    EXPECT_EQ (speaker.getSplayAngle(), 20);
    EXPECT_TRUE (speaker.setSplayAngle (16));
    EXPECT_EQ (speaker.getSplayAngle(), 16);
}
