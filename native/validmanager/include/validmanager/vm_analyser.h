/* validmanager: the analyser family (included by validmanager.h). */
#ifndef VALIDMANAGER_VM_ANALYSER_H
#define VALIDMANAGER_VM_ANALYSER_H

#endif
