#include "platform/application.h"
#include "starcalc/unit1.h"

int main(int argc, char **argv) {
    platform::Application app(argc, argv, QStringLiteral("starcalc"));
    Form1 = app.createForm<TForm1>();
    app.run();
    return 0;
}
