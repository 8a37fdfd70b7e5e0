// zorbel-demo: the script engine in a window.
#include <QApplication>

#include "demo/Unit1.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Zorbel::Demo::TForm1 form;
  form.show();
  return QApplication::exec();
}
