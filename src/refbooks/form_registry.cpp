/*
 * Gives the single FormRegistry, built on first use by a function-local static.
 */
#include "refbooks/form_registry.h"

FormRegistry& FormRegistry::Instance() {
    static FormRegistry registry;
    return registry;
}
