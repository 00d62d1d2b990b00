#include "core/busy_questions.h"

namespace zel {

namespace {

int busyQuestionsWithheld = 0;

}  // namespace

BusyQuestionsWithheld::BusyQuestionsWithheld()
{
    ++busyQuestionsWithheld;
}

BusyQuestionsWithheld::~BusyQuestionsWithheld()
{
    --busyQuestionsWithheld;
}

bool BusyQuestionsAreWithheld()
{
    return busyQuestionsWithheld > 0;
}

}  // namespace zel
