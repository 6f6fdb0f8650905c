#pragma once

// Everything a coroutine user needs in one include.
#include "platform/tasks/Awaitables.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/FailureReporter.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/Scheduler.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/WhenAll.h"
