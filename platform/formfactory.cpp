/*
 * Runs onCreate, if set, so that its exceptions end in reportError().
 */
#include "platform/formfactory.h"

#include "platform/errorhandler.h"
#include "platform/form.h"

namespace platform {

void runCreationHandler(Form *form) {
    if (form->onCreate)
        invokeGuarded(form->onCreate);
}

} // namespace platform
