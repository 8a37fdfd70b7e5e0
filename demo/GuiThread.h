#pragma once
// The engine hands work to the main thread through TThread::Synchronize; in the demo the main
// thread is the GUI thread, and the hand-off posts the work to its event loop while the calling
// thread waits for it to finish.
namespace Zorbel::Demo {

// Names the calling thread (the GUI thread) the main thread and installs the dispatcher that
// posts to the application's event loop. Needs the application object.
void InstallGuiThreadHandOff();

}  // namespace Zorbel::Demo
