// The drill's start-up exactly as its main does it, ended once the window shows painted.
#include "app/form1.h"
#include "first_paint.h"
#include "platform/platform.h"
#include "ui/application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setUpApplication(app);

    QtPlatform platform;
    Form1 form(platform);
    platform.setDialogParent(&form);
    FirstPaintReporter reporter(form);
    form.show();
    return app.exec();
}
