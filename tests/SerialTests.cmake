# Timing tests run alone, so that other tests' threads do not delay what they measure.
set_tests_properties("FlexibleEngine.CancelEndsTheRunPromptly" PROPERTIES RUN_SERIAL TRUE)
