// Interrupts: what ends a run from outside. SIGINT, SIGTERM, SIGHUP and
// SIGPIPE on POSIX; Ctrl+C, Ctrl+Break and closing the console on Windows.
#ifndef PLATFORM_INTERRUPT_H_
#define PLATFORM_INTERRUPT_H_

namespace platform {

// Called with the interrupt's number when one arrives: in a signal handler
// on POSIX, so it may only use what is safe there; on a thread of its own
// on Windows. Returns true to have the process end now as the interrupt
// would end it, false to defer that: the caller then ends it later with
// EndByInterrupt.
using InterruptHandler = bool (*)(int interrupt);

// Installs `handler` for every interrupt that the process does not ignore:
// one that the caller ignores (nohup, a background job) stays ignored. The
// first call installs; later ones do nothing.
void InstallInterruptHandler(InterruptHandler handler);

// Hold the handler off between the two calls where it runs on a thread of
// its own (Windows): one that arrives meanwhile runs after
// ReleaseInterruptThread, or, once it has begun, keeps them held until the
// process ends. Where it runs on the interrupted thread itself (POSIX)
// they do nothing, and the handler must defer instead.
void HoldInterruptThread();
void ReleaseInterruptThread();

// Keep the handler from running between the two calls on every platform,
// for a short stretch that it must never see half done, such as a write
// of output that it would otherwise write again: on POSIX the interrupts
// are blocked (a system call each), on Windows these are HoldInterruptThread
// and ReleaseInterruptThread. One that arrives meanwhile runs at
// UnblockInterrupts.
void BlockInterrupts();
void UnblockInterrupts();

// Ends the process as `interrupt` would have: by that signal with its
// default action. Inside a signal handler the process ends as the handler
// returns.
void EndByInterrupt(int interrupt);

}  // namespace platform

#endif  // PLATFORM_INTERRUPT_H_
