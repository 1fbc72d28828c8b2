 filename: jegyzokonyv_a_bazistranszformaciok_gyakorlasahoz.t
 program:  Kvadrix5

VARDOLIX, MEGADOTT FÖELEMEK ALAPJAN

Kvadrix5 fejlesztöi, 2026. december




Hosszu nevek



 adatfile: d.txt
 tizedestört = .True.

 sorok és oszlopok száma:    1 ; 1

 A beolvasott mátrix : 

           A1
-----------
 e1|    4.0000 


A föelem sora és oszlopa:  1 , 1

 A1|    1.0000 
