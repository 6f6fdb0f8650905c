// When the launcher takes the boot sequence to have ended for good: an end without the hand-over
// counts only while no sequence runs (a dialog's retry may have started one), and never after a
// hand-over.

#include <gtest/gtest.h>

#include "apps/launcher/BootWatch.h"

namespace {

using launcher::BootWatch;

TEST(BootWatch, AnEndCountsOnlyWhileNoSequenceRuns) {
    bool running = false;
    BootWatch watch([&running] { return running; });
    EXPECT_FALSE(watch.EndedEarly()) << "nothing has ended yet";

    watch.SequenceEnded(BootWatch::End::Ended);
    EXPECT_TRUE(watch.EndedEarly());
    running = true;  // the retry's new start
    EXPECT_FALSE(watch.EndedEarly());
    running = false;
    watch.SequenceEnded(BootWatch::End::Failed);
    EXPECT_TRUE(watch.EndedEarly());
    EXPECT_EQ(watch.LastEnd(), BootWatch::End::Failed);
}

TEST(BootWatch, AfterTheHandOverNothingEndsEarly) {
    BootWatch watch;
    watch.SequenceEnded(BootWatch::End::HandedOver);
    EXPECT_TRUE(watch.HandedOver());
    // A later start (the hot-update code showing the version screen again) that ends.
    watch.SequenceEnded(BootWatch::End::Ended);
    EXPECT_TRUE(watch.HandedOver());
    EXPECT_FALSE(watch.EndedEarly());
}

}  // namespace
