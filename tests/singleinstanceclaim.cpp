// A copy of an application that claims to be the only one running. It says "first" and then
// "activated" for each later start that asks it to come to the front, until it is killed; or it
// says "second" and ends when another copy runs and answers ("unanswered" when it does not).
// tst_singleinstance runs it beside its own claims and kills it to leave a crashed copy's files
// behind.
#include "singleinstance.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void say(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LOCK_FILE SERVER_NAME\n", argv[0]);
        return 2;
    }
    SingleInstance instance(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    say("claiming");
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::Answered:
        say("second");
        return 0;
    case SingleInstance::Claim::Unanswered:
        say("unanswered");
        return 0;
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, &app, [] { say("activated"); });
    say("first");
    return QCoreApplication::exec();
}
